// The source scaled by c1 (v in every channel); the blend doubles it onto
// the destination. c0: texel size.
ps_3_0
def c2, 0.5, 0, 0, 0
dcl_texcoord v0.xy
dcl_2d s0
mad r0.xy, c0, c2.x, v0
texld r1, r0, s0
mul r1, r1, c1
mov oC0, r1
