// A portal light: the light that comes in through an opening, drawn over
// the opening's own geometry. The scene's position behind the pixel as
// for the point light (c0 to c4, c28), the opening's from the fragment's
// depth; the nearer the scene lies behind the opening (c7.z: 1 / near,
// c7.w: 1 / far), the more of the light it gets: c7.x added, and what is
// there scaled toward c7.y.
ps_3_0
def c28, 1, 0, 0, 0
def c29, 0.5, -0.5, 1, 0
def c30, 2, -1, 0.000001, 0.001
dcl_texcoord v0
dcl_2d s0
dcl_2d s1
rcp r0.w, v0.w
mul r0.xy, v0, r0.w
mad r1.xy, r0, c29.xy, c29.x
mad r1.xy, c4, c29.x, r1
texld r2, r1, s1
texld r3, r1, s0
mov r4.xy, r0
mov r4.zw, c29.wz
dp4 r5.x, r4, c0
dp4 r5.y, r4, c1
dp4 r5.z, r4, c2
dp4 r5.w, r4, c3
rcp r5.w, r5.w
mul r5.xyz, r5, r5.w
mov r4.z, c29.z
dp4 r6.x, r4, c0
dp4 r6.y, r4, c1
dp4 r6.z, r4, c2
dp4 r6.w, r4, c3
rcp r6.w, r6.w
mul r6.xyz, r6, r6.w
lrp r7.xyz, r2.x, r6, r5
mov r4.z, r2.x
dp4 r8.x, r4, c0
dp4 r8.y, r4, c1
dp4 r8.z, r4, c2
dp4 r8.w, r4, c3
rcp r8.w, r8.w
mul r8.xyz, r8, r8.w
lrp r9.xyz, c28.x, r8, r7
mul r4.z, v0.z, r0.w
dp4 r10.x, r4, c0
dp4 r10.y, r4, c1
dp4 r10.z, r4, c2
dp4 r10.w, r4, c3
rcp r10.w, r10.w
mul r10.xyz, r10, r10.w
add r11.xyz, r9, -r10
dp3 r11.w, r11, r11
max r11.w, r11.w, c30.z
rsq r11.w, r11.w
add r12.x, r11.w, -c7.w
add r12.y, c7.z, -c7.w
max r12.y, r12.y, c30.z
rcp r12.y, r12.y
mul_sat r12.x, r12.x, r12.y
mul r13.xyz, c7.x, r12.x
lrp r13.w, r12.x, c7.y, c29.z
mov oC0, r13
