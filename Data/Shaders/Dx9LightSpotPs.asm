// A spot light over the scene; the position, normal and gloss as for the
// point light (c0 to c6, c28). c7: light position; c8: direction and far
// distance; c9: colour and shadow weight; c10: angular scale and offset,
// range scale and offset; c11 to c14: the light's texture matrix; c15:
// shadow bias, 0, 1 / shadow map size. s2: the projected texture (white
// when the light has none); s3: the shadow map, read when b0 is set (the
// shadowed variant).
ps_3_0
def c28, 1, 0, 0, 0
def c29, 0.5, -0.5, 1, 0
def c30, 2, -1, 0.000001, 0.001
defb b0, false
dcl_texcoord v0
dcl_2d s0
dcl_2d s1
dcl_2d s2
dcl_2d s3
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
dp3 r12.z, r11, -c8
mad_sat r12.z, r12.z, c10.x, c10.y
mad_sat r12.w, r12.y, c10.z, c10.w
mul r12.z, r12.z, r12.w
dp3_sat r13.x, r10, r11
add r23.xyz, c5, -r9
nrm r14.xyz, r23
add r14.xyz, r14, r11
nrm r15.xyz, r14
dp3_sat r15.w, r10, r15
mad r16.x, r3.w, c6.w, c6.y
pow r16.y, r15.w, r16.x
mul r16.y, r16.y, r3.w
mul r16.y, r16.y, c6.x
add r16.z, r13.x, r16.y
mul r12.z, r12.z, r16.z
mov r9.w, c29.z
dp4 r18.x, r9, c11
dp4 r18.y, r9, c12
dp4 r18.z, r9, c13
dp4 r18.w, r9, c14
texldp r19, r18, s2
mul r20.xyz, c9, r19
if b0
rcp r21.w, r18.w
mul r21.xyz, r18, r21.w
texld r22, r21, s3
add r22.x, r22.x, c15.x
add r22.x, r22.x, -r21.z
cmp r22.x, r22.x, c29.z, c29.w
lrp r22.y, c9.w, r22.x, c29.z
mul r20.xyz, r20, r22.y
endif
mul r20.xyz, r20, r12.z
mov r20.w, c29.w
mov oC0, r20
