// A volume light over the scene: its textures laid over the widened box
// seen from above. The position, normal and gloss as for the point light
// (c0 to c6, c28). c7: the box minimum and L; c8: the sides over L and the
// cell size; c9: the word and counts, the extra value (a brightness);
// c10.x: the range of the "rgbm" colour. s2 "rgbm": colour and its scale;
// s3 "sh": a dominant direction (biased rgb) and how much it counts (a),
// used when b0 is set (the second variant); s4 "offset": the height of the
// lit layer in the box (r) and its half thickness (g); s5 "sparse": where
// the volume holds light at all (a). Outside the box nothing is added.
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
dcl_2d s4
dcl_2d s5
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
add r11.xyz, r9, -c7
rcp r11.w, c7.w
mul r11.xyz, r11, r11.w
max r12.xyz, c8, c30.z
rcp r13.x, r12.x
rcp r13.y, r12.y
rcp r13.z, r12.z
mul r11.xyz, r11, r13
cmp r13.xyz, r11, c29.z, c29.w
add r14.xyz, c29.z, -r11
cmp r14.xyz, r14, r13, c29.w
mul r13.x, r14.x, r14.y
mul r13.x, r13.x, r14.z
texld r15, r11, s5
texld r16, r11, s4
add r17.x, r11.z, -r16.x
abs r17.x, r17.x
max r17.y, r16.y, c30.z
rcp r17.y, r17.y
mad_sat r17.x, -r17.x, r17.y, c29.z
texld r18, r11, s2
mul r18.w, r18.w, c10.x
mul r18.xyz, r18, r18.w
if b0
texld r19, r11, s3
mad r19.xyz, r19, c30.x, c30.y
dp3_sat r19.x, r10, r19
lrp r19.x, r19.w, r19.x, c29.z
mul r18.xyz, r18, r19.x
endif
mul r20.x, r13.x, r15.w
mul r20.x, r20.x, r17.x
mul r20.x, r20.x, c9.w
mul r21.xyz, r18, r20.x
mov r21.w, c29.w
mov oC0, r21
