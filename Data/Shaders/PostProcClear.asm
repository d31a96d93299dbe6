// Clear: zero in every channel.
ps_3_0
def c0, 0, 0, 0, 0
mov oC0, c0
