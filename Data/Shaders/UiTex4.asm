// UI picture cut by two edge masks and wiped through a third mask: the
// picture (set 0) keeps its alpha where both masks' alphas (sets 1 and 2)
// keep theirs, and shows through the wipe mask (set 3) as the two-texture
// wipe program does: in = sat(9 c0.x - 8 m), out = 1 - sat(9 c0.y - 8 m)
// for the wipe mask's value m. Modulated by the content colour
// (texcoord 4).
ps_3_0
def c1, 9, -8, 1, 0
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
mul r0.w, r0.w, r1.w
mul r0.w, r0.w, r2.w
mul r4.x, c0.x, c1.x
mad_sat r4.x, r3.x, c1.y, r4.x
mul r4.y, c0.y, c1.x
mad_sat r4.y, r3.x, c1.y, r4.y
add r4.y, c1.z, -r4.y
mul r4.x, r4.x, r4.y
mul r0.w, r0.w, r4.x
mul oC0, r0, v4
