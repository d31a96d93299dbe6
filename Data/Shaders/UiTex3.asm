// UI picture of three textures: the first (set 0) laid over the second
// (set 1) by its alpha, the third's alpha (set 2) masking both; modulated
// by the content colour (texcoord 3).
ps_3_0
dcl_texcoord v0.xy
dcl_texcoord1 v1.xy
dcl_texcoord2 v2.xy
dcl_texcoord3 v3
dcl_2d s0
dcl_2d s1
dcl_2d s2
texld r0, v0, s0
texld r1, v1, s1
texld r2, v2, s2
lrp r3.xyz, r0.w, r0, r1
max r3.w, r0.w, r1.w
mul r3.w, r3.w, r2.w
mul oC0, r3, v3
