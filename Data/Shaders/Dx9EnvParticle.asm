// Ambient particles: the atlas texture (s0) blended from this frame
// towards the next, times the colour from the vertex shader.
ps_3_0
def c0, 0.1, 1, 0, 0
dcl_texcoord v0
dcl_texcoord1 v1
dcl_texcoord2 v2.xy
dcl_2d s0
texld r0, v0, s0
mov r4.xy, v0.zw
texld r1, r4, s0
lrp r2, v2.y, r1, r0
mul r2, r2, v1
mov oC0, r2
