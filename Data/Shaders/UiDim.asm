// UI picture with a dimmed look by c0.x (0 as drawn, 1 fully dimmed): the
// texture (set 0) modulated by the content colour (texcoord 1) turns toward
// its own grey at half brightness; alpha is kept.
ps_3_0
def c1, 0.15, 0.295, 0.055, 0
dcl_texcoord v0.xy
dcl_texcoord1 v1
dcl_2d s0
texld r0, v0, s0
mul r0, r0, v1
dp3 r1.x, r0, c1
mov_sat r2.x, c0.x
lrp r0.xyz, r2.x, r1.x, r0
mov oC0, r0
