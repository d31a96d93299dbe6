// The built-in textured material: its texture on sampler 0 at the first
// coordinate (texcoord 0), modulated by the vertex colour (texcoord 1).
ps_3_0
dcl_texcoord v0.xy
dcl_texcoord1 v1
dcl_2d s0
texld r0, v0, s0
mul oC0, r0, v1
