// Copy: the source at the texel centre (c0: texel size).
ps_3_0
def c1, 0.5, 0, 0, 0
dcl_texcoord v0.xy
dcl_2d s0
mad r0.xy, c0, c1.x, v0
texld r0, r0, s0
mov oC0, r0
