// The morph region's carry-over: the previous texture (s0) at the texture
// coordinate, every channel lowered by the frame time (c0.z) times the
// fade rate, so that a full mark is gone after four seconds.
ps_3_0
def c1, 0.25, 0, 0, 0
dcl_texcoord v0
dcl_2d s0
mov r2.xy, v0.zw
texld r0, r2, s0
mul r1.x, c0.z, c1.x
add_sat r0, r0, -r1.x
mov oC0, r0
