// Histogram reduction into a quarter-size destination: each pixel sums the
// 16 source pixels at its own place in the 4 x 4 source cells (of 16 x 16
// pixels) that make up its cell. c0: source texel size and dimensions.
ps_3_0
def c1, 2, 0.25, 0.0625, 16
def c2, 64, 0.5, 0, 1
defi i0, 4, 0, 0, 0
dcl_texcoord v0.xy
dcl_2d s0
mad r0.xy, c0, c1.x, v0
mul r1.xy, r0, c0.zw
mul r1.xy, r1, c1.y
mul r2.xy, r1, c1.z
frc r3.xy, r2
add r2.xy, r2, -r3
mul r3.xy, r3, c1.w
mad r4.xy, r2, c2.x, r3
mul r4.xy, r4, c0
mul r5.xy, c0, c1.w
mov r6, c2.z
mov r7, c2.z
mov r7.y, r4.y
rep i0
mov r7.x, r4.x
rep i0
texld r8, r7, s0
add r6, r6, r8
add r7.x, r7.x, r5.x
endrep
add r7.y, r7.y, r5.y
endrep
mov r6.w, c2.w
mov oC0, r6
