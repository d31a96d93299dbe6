// UI picture of a texture (set 0) masked by a second one (set 1): the
// second texture's alpha scales the first, and both are modulated by the
// content colour (texcoord 2).
ps_3_0
dcl_texcoord v0.xy
dcl_texcoord1 v1.xy
dcl_texcoord2 v2
dcl_2d s0
dcl_2d s1
texld r0, v0, s0
texld r1, v1, s1
mul r0.w, r0.w, r1.w
mul oC0, r0, v2
