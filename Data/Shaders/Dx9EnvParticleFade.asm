// Ambient particles that fade out near the water plane: the atlas
// texture (s0) blended from this frame towards the next, times the colour
// from the vertex shader, its alpha times saturate(|world z| / 10)^2.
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
abs r3.x, v2.x
mul_sat r3.x, r3.x, c0.x
mul r3.x, r3.x, r3.x
mul r2.w, r2.w, r3.x
mov oC0, r2
