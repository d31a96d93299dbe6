// Histogram bins: the source (s0) in cells of 16 x 16 pixels; every pixel
// of a cell reads the one source pixel at the cell's sampling offset (c1,
// pixels) and writes in red how many of its red, green and blue bytes equal
// the bin 16 x row + column of the pixel's place in the cell.
// c0: source texel size and dimensions.
ps_3_0
def c2, 0.5, 0.0625, 16, 255
def c3, 1, 0, 0, 1
dcl_texcoord v0.xy
dcl_2d s0
mad r0.xy, c0, c2.x, v0
mul r1.xy, r0, c0.zw
mul r2.xy, r1, c2.y
frc r3.xy, r2
add r4.xy, r2, -r3
mul r3.xy, r3, c2.z
frc r5.xy, r3
add r3.xy, r3, -r5
mad r6.x, r3.y, c2.z, r3.x
mad r7.xy, r4, c2.z, c1
add r7.xy, r7, c2.x
mul r7.xy, r7, c0
texld r8, r7, s0
mad r8.xyz, r8, c2.w, c2.x
frc r9.xyz, r8
add r8.xyz, r8, -r9
add r8.xyz, r8, -r6.x
abs r8.xyz, r8
add r8.xyz, -r8, c2.x
cmp r9.xyz, r8, c3.x, c3.y
dp3 r10.x, r9, c3.x
mov r10.yz, c3.y
mov r10.w, c3.w
mov oC0, r10
