// The source scaled about the centre (c1: (scale - 1) / 2, 2 - scale, 0,
// opacity) with the opacity as its alpha.
ps_3_0
def c2, 0.5, 0, 0, 0
dcl_texcoord v0.xy
dcl_2d s0
mad r0.xy, c0, c2.x, v0
mad r0.xy, r0, c1.y, c1.x
texld r1, r0, s0
mov r1.w, c1.w
mov oC0, r1
