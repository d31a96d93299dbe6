// Depth-only drawing: black, opaque.
ps_3_0
def c0, 0, 0, 0, 1
mov oC0, c0
