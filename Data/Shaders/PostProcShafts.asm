// Sun shafts: 32 steps from the pixel toward the sun (c1), each adding the
// scene (s0) where the mask (s1, alpha) sees sky, weighted and decaying
// (c2: density, decay, weight, exposure); c0: the source texel size.
ps_3_0
def c3, 0.5, 0.03125, 1, 0
defi i0, 32, 0, 1, 0
dcl_texcoord v0.xy
dcl_2d s0
dcl_2d s1
mad r0.xy, c0, c3.x, v0
add r1.xy, r0, -c1
mul r1.xy, r1, c2.x
mul r1.xy, r1, c3.y
texld r2, r0, s0
mov r3.x, c3.z
rep i0
add r0.xy, r0, -r1
texld r4, r0, s0
texld r5, r0, s1
mul r4, r4, r5.w
mul r4, r4, r3.x
mad r2, r4, c2.z, r2
mul r3.x, r3.x, c2.y
endrep
mul r2, r2, c2.w
mov oC0, r2
