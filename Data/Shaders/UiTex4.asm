// UI picture of four textures: the first two blended by the third's alpha
// (sets 0 to 2), the fourth's alpha (set 3) masking the result; modulated by
// the content colour (texcoord 4).
ps_3_0
dcl_texcoord v0.xy
dcl_texcoord1 v1.xy
dcl_texcoord2 v2.xy
dcl_texcoord3 v3.xy
dcl_texcoord4 v4
dcl_2d s0
dcl_2d s1
dcl_2d s2
dcl_2d s3
texld r0, v0, s0
texld r1, v1, s1
texld r2, v2, s2
texld r3, v3, s3
lrp r4, r2.w, r1, r0
mul r4.w, r4.w, r3.w
mul oC0, r4, v4
