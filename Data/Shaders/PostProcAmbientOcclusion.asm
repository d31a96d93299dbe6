// Ambient occlusion from the quarter-size largest depth (s0): eight depth
// samples at c1.w texels along the two directions of the 4 x 4 rotation
// texture (s1, repeated) and their perpendiculars. A nearer sample adds
// half its saturated relative depth gap, a farther one adds 1; the mean m
// gives m * c1.x + (1 - m) * c1.z. The sky (centre >= 0.999) is 0.5, and
// c2 (scale, offset on the scaled centre depth) fades the result toward
// 0.5 with distance. c0: texel size and the depth scale.
ps_3_0
def c3, 0.5, 0.25, 2, -1
def c4, 0.999, 1, 0, 0.125
def c5, 0.000001, 0, 0, 0
defi i0, 4, 0, 0, 0
defi i1, 2, 0, 0, 0
dcl_texcoord v0.xy
dcl_2d s0
dcl_2d s1
mad r0.xy, c0, c3.x, v0
texld r1, r0, s0
mul r1.y, r1.x, c0.w
// the rotation texel of this pixel: pixel coordinate / 4
rcp r2.x, c0.x
rcp r2.y, c0.y
mul r2.xy, r2, r0
mul r2.xy, r2, c3.y
texld r3, r2, s1
mad r3, r3, c3.z, c3.w
// r7.xy, r7.zw: both directions, normalised, times radius texels
mul r4.x, r3.x, r3.x
mad r4.x, r3.y, r3.y, r4.x
max r4.x, r4.x, c5.x
rsq r4.x, r4.x
mul r4.y, r3.z, r3.z
mad r4.y, r3.w, r3.w, r4.y
max r4.y, r4.y, c5.x
rsq r4.y, r4.y
mul r5.xy, c0, c1.w
mul r7.xy, r3, r4.x
mul r7.xy, r7, r5
mul r7.zw, r3, r4.y
mul r7.zw, r7, r5.xyxy
mov r6, c4.z
rep i1
rep i0
add r9.xy, r0, r7
texld r10, r9, s0
mul r10.x, r10.x, c0.w
max r10.y, r10.x, c5.x
rcp r10.y, r10.y
add r10.z, r1.y, -r10.x
mul_sat r10.w, r10.z, r10.y
mul r10.w, r10.w, c3.x
cmp r10.w, r10.z, r10.w, c4.y
add r6.x, r6.x, r10.w
// a quarter turn: (x, y) -> (-y, x)
mov r11.x, -r7.y
mov r11.y, r7.x
mov r7.xy, r11
endrep
mov r7.xy, r7.zw
endrep
mul r6.x, r6.x, c4.w
add r12.x, c1.x, -c1.z
mad r12.x, r6.x, r12.x, c1.z
add r12.z, r1.x, -c4.x
cmp r12.x, r12.z, c3.x, r12.x
mad_sat r12.y, r1.y, c2.x, c2.y
lrp r12.x, r12.y, c3.x, r12.x
mov r13, r12.x
mov r13.w, c4.y
mov oC0, r13
