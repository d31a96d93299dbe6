// The largest of the 16 texels of each 4 x 4 block, in every channel
// (the destination a quarter of the source each way). c0: texel size.
ps_3_0
def c1, 0.5, 1.5, 2.5, 3.5
dcl_texcoord v0.xy
dcl_2d s0
mov r2.x, c1.x
mov r2.y, c1.x
mad r3.xy, c0, r2, v0
texld r4, r3, s0
mov r5, r4
mov r2.x, c1.y
mov r2.y, c1.x
mad r3.xy, c0, r2, v0
texld r4, r3, s0
max r5, r5, r4
mov r2.x, c1.z
mov r2.y, c1.x
mad r3.xy, c0, r2, v0
texld r4, r3, s0
max r5, r5, r4
mov r2.x, c1.w
mov r2.y, c1.x
mad r3.xy, c0, r2, v0
texld r4, r3, s0
max r5, r5, r4
mov r2.x, c1.x
mov r2.y, c1.y
mad r3.xy, c0, r2, v0
texld r4, r3, s0
max r5, r5, r4
mov r2.x, c1.y
mov r2.y, c1.y
mad r3.xy, c0, r2, v0
texld r4, r3, s0
max r5, r5, r4
mov r2.x, c1.z
mov r2.y, c1.y
mad r3.xy, c0, r2, v0
texld r4, r3, s0
max r5, r5, r4
mov r2.x, c1.w
mov r2.y, c1.y
mad r3.xy, c0, r2, v0
texld r4, r3, s0
max r5, r5, r4
mov r2.x, c1.x
mov r2.y, c1.z
mad r3.xy, c0, r2, v0
texld r4, r3, s0
max r5, r5, r4
mov r2.x, c1.y
mov r2.y, c1.z
mad r3.xy, c0, r2, v0
texld r4, r3, s0
max r5, r5, r4
mov r2.x, c1.z
mov r2.y, c1.z
mad r3.xy, c0, r2, v0
texld r4, r3, s0
max r5, r5, r4
mov r2.x, c1.w
mov r2.y, c1.z
mad r3.xy, c0, r2, v0
texld r4, r3, s0
max r5, r5, r4
mov r2.x, c1.x
mov r2.y, c1.w
mad r3.xy, c0, r2, v0
texld r4, r3, s0
max r5, r5, r4
mov r2.x, c1.y
mov r2.y, c1.w
mad r3.xy, c0, r2, v0
texld r4, r3, s0
max r5, r5, r4
mov r2.x, c1.z
mov r2.y, c1.w
mad r3.xy, c0, r2, v0
texld r4, r3, s0
max r5, r5, r4
mov r2.x, c1.w
mov r2.y, c1.w
mad r3.xy, c0, r2, v0
texld r4, r3, s0
max r5, r5, r4
mov oC0, r5
