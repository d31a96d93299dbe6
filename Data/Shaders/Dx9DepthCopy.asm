// The depth copy: the depth texture on sampler 0 read at the interpolated
// coordinate, its depth written to every channel of the float target.
ps_3_0
dcl_texcoord v0.xy
dcl_2d s0
texld r0, v0, s0
mov oC0, r0.x
