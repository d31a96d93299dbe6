// The built-in UI material: its texture on sampler 0 at the first
// coordinate (texcoord 0), colour and alpha as they are; the material
// blends it over the target by its alpha.
ps_3_0
dcl_texcoord v0.xy
dcl_2d s0
texld r0, v0, s0
mov oC0, r0
