// The source scaled about the centre (c1: (scale - 1) / 2, 2 - scale,
// alpha weighting, opacity) with the opacity as its alpha, or the source's
// alpha times the opacity when the weighting is 1.
ps_3_0
def c2, 0.5, 1, 0, 0
dcl_texcoord v0.xy
dcl_2d s0
mad r0.xy, c0, c2.x, v0
mad r0.xy, r0, c1.y, c1.x
texld r1, r0, s0
add r2.x, r1.w, -c2.y
mad r2.x, r2.x, c1.z, c2.y
mul r1.w, r2.x, c1.w
mov oC0, r1
