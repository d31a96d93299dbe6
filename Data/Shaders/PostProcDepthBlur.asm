// Depth of field: the scene (s0) blurred by eight taps at a radius that
// grows with the linear depth (s1) past the focus start (c1: start,
// length); c0: texel size and the depth scale; the sky stays sharp.
ps_3_0
def c2, 0.5, 0.66, 0.125, -0.9999
def c3, 1, 0, -1, 0.000001
def c4, 1, 1, -1, 1
dcl_texcoord v0.xy
dcl_2d s0
dcl_2d s1
mad r0.xy, c0, c2.x, v0
texld r1, r0, s1
mul r2.x, r1.x, c0.w
add r2.x, r2.x, -c1.x
max r2.y, c1.y, c3.w
rcp r2.y, r2.y
mul_sat r2.x, r2.x, r2.y
add r2.z, r1.x, c2.w
cmp r2.x, r2.z, c3.y, r2.x
mul r2.x, r2.x, c2.y
mul r3.xy, c0, r2.x
texld r5, r0, s0
mov r6, c3.y
mad r4.xy, r3, c4.xy, r0
texld r7, r4, s0
add r6, r6, r7
mad r4.xy, r3, c4.zw, r0
texld r7, r4, s0
add r6, r6, r7
mad r4.xy, r3, -c4.xy, r0
texld r7, r4, s0
add r6, r6, r7
mad r4.xy, r3, -c4.zw, r0
texld r7, r4, s0
add r6, r6, r7
mad r4.xy, r3, c3.xy, r0
texld r7, r4, s0
add r6, r6, r7
mad r4.xy, r3, c3.zy, r0
texld r7, r4, s0
add r6, r6, r7
mad r4.xy, r3, c3.yx, r0
texld r7, r4, s0
add r6, r6, r7
mad r4.xy, r3, c3.yz, r0
texld r7, r4, s0
add r6, r6, r7
mul r6, r6, c2.z
mov r6.w, r5.w
mov oC0, r6
