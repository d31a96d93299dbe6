// Debug colouring by category, unlit: the category's solid texture (s0).
ps_3_0
def c0, 0.5, 0.5, 1, 0
dcl_2d s0
mov r0.xy, c0
texld r1, r0, s0
mov r1.w, c0.z
mov oC0, r1
