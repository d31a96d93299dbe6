// UI meter of three textures, wiped in and out along a ramp: the first
// (set 0) laid over the second (set 1) by its alpha; the third (set 2) is
// the meter's mask, its alpha masking both and its red the ramp the wipe
// runs along: a texel of ramp value m shows once the wipe-in value c0.x has
// passed it and until the wipe-out value c0.y passes it, over a soft edge an
// eighth of the ramp wide, as in the two-texture wipe. Modulated by the
// content colour (texcoord 3).
ps_3_0
def c1, 9, -8, 1, 0
dcl_texcoord v0.xy
dcl_texcoord1 v1.xy
dcl_texcoord2 v2.xy
dcl_texcoord3 v3
dcl_2d s0
dcl_2d s1
dcl_2d s2
texld r0, v0, s0
texld r1, v1, s1
texld r2, v2, s2
lrp r3.xyz, r0.w, r0, r1
max r3.w, r0.w, r1.w
mul r3.w, r3.w, r2.w
mul r4.x, c0.x, c1.x
mad_sat r4.x, r2.x, c1.y, r4.x
mul r4.y, c0.y, c1.x
mad_sat r4.y, r2.x, c1.y, r4.y
add r4.y, c1.z, -r4.y
mul r4.x, r4.x, r4.y
mul r3.w, r3.w, r4.x
mul oC0, r3, v3
