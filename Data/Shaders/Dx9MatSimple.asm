// The built-in simple material: its texture on sampler 0 at the first
// coordinate (texcoord 0), as it is.
ps_3_0
dcl_texcoord v0.xy
dcl_2d s0
texld oC0, v0, s0
