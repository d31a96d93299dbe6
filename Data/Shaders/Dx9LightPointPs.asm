// A point light over the scene. The pixel's world position comes from the
// depth (s1) through the inverse view-projection (c0 to c3): raw depth when
// c28.x is 1, else a fraction from the near to the far plane (each set of
// the light materials gives c28 its own value). The normal and gloss come
// from s0 (normal biased in rgb, gloss in alpha).
// c4: 1 / target size, depth range terms; c5: the eye; c6: tuning a, b,
// 1/128, 128; c7: light position and far distance; c8: |colour| and
// 1 / (far - near); c9.x: the light's weighted luminance.
// Lit: diffuse plus gloss-scaled specular, fading to 0 at the far distance.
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
mad r3.xyz, r3, c30.x, c30.y
nrm r10.xyz, r3
add r11.xyz, c7, -r9
dp3 r11.w, r11, r11
max r11.w, r11.w, c30.z
rsq r12.x, r11.w
mul r11.xyz, r11, r12.x
rcp r12.y, r12.x
add r12.z, c7.w, -r12.y
mul_sat r12.z, r12.z, c8.w
dp3_sat r12.w, r10, r11
add r13.xyz, c5, -r9
nrm r14.xyz, r13
add r14.xyz, r14, r11
nrm r15.xyz, r14
dp3_sat r15.w, r10, r15
mad r16.x, r3.w, c6.w, c6.y
pow r16.y, r15.w, r16.x
mul r16.y, r16.y, r3.w
mul r16.y, r16.y, c6.x
add r16.z, r12.w, r16.y
mul r16.z, r16.z, r12.z
mul r17.xyz, c8, r16.z
mul r17.w, c9.x, r16.y
mul r17.w, r17.w, r12.z
mov oC0, r17
