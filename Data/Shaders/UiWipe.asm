// UI picture wiped in and out through a mask (set 1): a texel of mask value
// m shows once the wipe-in value c0.x has passed it and until the wipe-out
// value c0.y passes it, each over a soft edge an eighth of the mask's range
// wide: in = sat(9 c0.x - 8 m), out = 1 - sat(9 c0.y - 8 m). A wipe-in of 0
// or a wipe-out of 1 shows nothing, a wipe-in of 1 with a wipe-out of 0 the
// whole picture. The picture (set 0) is modulated by the content colour
// (texcoord 2).
ps_3_0
def c1, 9, -8, 1, 0
dcl_texcoord v0.xy
dcl_texcoord1 v1.xy
dcl_texcoord2 v2
dcl_2d s0
dcl_2d s1
texld r0, v0, s0
texld r1, v1, s1
mul r2.x, c0.x, c1.x
mad_sat r2.x, r1.x, c1.y, r2.x
mul r2.y, c0.y, c1.x
mad_sat r2.y, r1.x, c1.y, r2.y
add r2.y, c1.z, -r2.y
mul r2.x, r2.x, r2.y
mul r0.w, r0.w, r2.x
mul oC0, r0, v2
