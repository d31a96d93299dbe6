// Bilateral blur along the axis c0.zw: taps at 0, +-4 and +-8 texels
// weighted 0.375, 0.25 and 0.0625, each outer tap pulled toward 0.5 by how
// far its depth (s1) lies from the centre's; alpha 1. c0.xy: texel size.
ps_3_0
def c1, 0.5, 0.375, 0.25, 0.0625
def c2, 4, -1, 2, 1
defi i0, 2, 0, 0, 0
dcl_texcoord v0.xy
dcl_2d s0
dcl_2d s1
mad r0.xy, c0, c1.x, v0
texld r1, r0, s0
texld r2, r0, s1
mul r5, r1, c1.y
// r7: the tap offset, r8.x its weight; each round takes +r7 and -r7
mul r7.xy, c0, c0.zw
mul r7.xy, r7, c2.x
mov r8.x, c1.z
rep i0
rep i0
add r3.xy, r0, r7
texld r4, r3, s0
texld r6, r3, s1
add r6.x, r6.x, -r2.x
abs r6.x, r6.x
lrp r4, r6.x, c1.x, r4
mad r5, r4, r8.x, r5
mul r7.xy, r7, c2.y
endrep
mul r7.xy, r7, c2.z
mul r8.x, r8.x, c1.z
endrep
mov r5.w, c2.w
mov oC0, r5
