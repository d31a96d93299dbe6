// Ambient particles of a field of type 3 (upright about the vertical axis, facing the camera). Each particle's
// centre lies in the unit cube; it drifts along the field direction at its
// speed and circles sideways by the deviation at its deviation speed (both
// picked between the minimum and the maximum by its phase), is wrapped into
// the cube of `s` units that follows the eye and fades in over `fade` units
// from the cube's faces. It shows for its lifetime in every period (faded
// in and out), turns at its rotation speed from its angle, and shows its
// atlas frame advanced by the frame index. Particles inside one of the
// chosen cut-out boxes are hidden.
// Vertex: position (the centre), colour (z the phase, w the opacity), size,
// (angle, rotation speed), (atlas frame, corner code: sign for x, |code| >
// 0.5 for y).
// Outputs: texcoord 0 the coordinate of this frame (xy) and the next (zw),
// 1 the colour (alpha: opacity x visibility x fades), 2 (world z, blend
// towards the next frame).
// Constants: c0 to c3 view-projection (the world transform only bounds
// the cube); c4 (cube origin / s, field
// time); c5 (s, visibility, deviation / s, -altitude); c6 (direction,
// depth); c7 (frame index, columns, rows, fade); c8 (speed range, deviation
// speed range); c9 (period range, lifetime range); c10 (w: frame blend);
// c11 to c14 the view (c11 the camera's right, c12 its up, c13 its
// forward); c15 the cut-out count; c16 to c33 the cut-out rows x, y, z.
vs_3_0
def c40, 0.5, 1, 0, 0.0001
def c41, 6.2831853, 3.1415927, 2, -1
defi i0, 6, 0, 3, 0
dcl_position v0
dcl_color v1
dcl_texcoord v2
dcl_texcoord1 v3
dcl_texcoord2 v4
dcl_position o0
dcl_texcoord o1
dcl_texcoord1 o2
dcl_texcoord2 o3
lrp r0.x, v1.z, c8.y, c8.x
lrp r0.y, v1.z, c8.w, c8.z
lrp r0.z, v1.z, c9.y, c9.x
lrp r0.w, v1.z, c9.w, c9.z
rcp r1.x, c5.x
mul r1.y, r0.x, c4.w
mul r1.y, r1.y, r1.x
mad r2.xyz, c6, r1.y, v0
mul r1.z, r0.y, c4.w
mad r1.z, v1.z, c41.x, r1.z
sincos r3.xy, r1.z
mad r2.xy, r3, c5.z, r2
add r2.xyz, r2, -c4
frc r2.xyz, r2
add r4.xyz, r2, -c40.x
abs r4.xyz, r4
add r4.xyz, c40.x, -r4
min r4.x, r4.x, r4.y
min r4.x, r4.x, r4.z
mul r4.x, r4.x, c5.x
max r4.y, c7.w, c40.w
rcp r4.y, r4.y
mul_sat r4.x, r4.x, r4.y
add r2.xyz, r2, c4
mul r2.xyz, r2, c5.x
mov r2.w, c40.y
max r5.x, r0.z, c40.w
rcp r5.y, r5.x
mad r5.z, c4.w, r5.y, v1.z
frc r5.z, r5.z
mul r5.z, r5.z, r5.x
max r5.w, r0.w, c40.w
rcp r5.w, r5.w
mul_sat r5.z, r5.z, r5.w
mul r5.z, r5.z, c41.y
sincos r6.xy, r5.z
max r6.y, r6.y, c40.z
mul r7.x, c7.y, c7.z
max r7.x, r7.x, c40.y
rcp r7.z, r7.x
add r7.y, v4.x, c7.x
mul r7.w, r7.y, r7.z
frc r7.w, r7.w
mul r7.y, r7.w, r7.x
add r7.y, r7.y, c40.x
frc r7.w, r7.y
add r7.y, r7.y, -r7.w
add r8.x, r7.y, c40.y
mul r8.y, r8.x, r7.z
frc r8.y, r8.y
mul r8.x, r8.y, r7.x
add r8.x, r8.x, c40.x
frc r8.y, r8.x
add r8.x, r8.x, -r8.y
max r9.x, c7.y, c40.y
rcp r9.y, r9.x
max r9.z, c7.z, c40.y
rcp r9.w, r9.z
slt r11.x, c40.z, v4.y
mad r11.x, r11.x, c41.z, c41.w
abs r11.y, v4.y
slt r11.y, c40.x, r11.y
mad r11.y, r11.y, c41.z, c41.w
mad r12.x, r11.x, c40.x, c40.x
mad r12.y, r11.y, -c40.x, c40.x
add r10.x, r7.y, c40.x
mul r10.y, r10.x, r9.y
frc r10.z, r10.y
add r10.y, r10.y, -r10.z
mad r10.x, -r10.y, r9.x, r7.y
add r13.xy, r10, r12
mul o1.xy, r13, r9.yw
add r10.x, r8.x, c40.x
mul r10.y, r10.x, r9.y
frc r10.z, r10.y
add r10.y, r10.y, -r10.z
mad r10.x, -r10.y, r9.x, r8.x
add r13.xy, r10, r12
mul o1.zw, r13.xyxy, r9.yyyw
mad r14.x, v3.y, c4.w, v3.x
sincos r15.xy, r14.x
mul r16.xy, r11, v2
mul r17.x, r16.x, r15.x
mad r17.x, -r16.y, r15.y, r17.x
mul r17.y, r16.x, r15.y
mad r17.y, r16.y, r15.x, r17.y
mov r23.xyz, c11
mov r23.z, c40.z
nrm r25.xyz, r23
mov r23.xyz, r25
mov r24.xyz, c40.zzy
mul r24.xyz, r24, c41.w
mad r18.xyz, r23, r17.x, r2
mad r18.xyz, r24, r17.y, r18
mov r18.w, c40.y
m4x4 o0, r18, c0
mov r19.x, c40.y
mov r19.y, c40.z
loop aL, i0
slt r20.w, r19.y, c15.x
dp4 r20.x, r2, c[aL + 16]
dp4 r20.y, r2, c[aL + 17]
dp4 r20.z, r2, c[aL + 18]
abs r20.xyz, r20
max r20.x, r20.x, r20.y
max r20.x, r20.x, r20.z
sge r20.x, c40.y, r20.x
mul r20.x, r20.x, r20.w
add r20.x, c40.y, -r20.x
mul r19.x, r19.x, r20.x
add r19.y, r19.y, c40.y
endloop
mul r22.x, v1.w, c5.y
mul r22.x, r22.x, r4.x
mul r22.x, r22.x, r6.y
mul r22.x, r22.x, r19.x
mov o2.xyz, c40.y
mov o2.w, r22.x
mov o3.x, r2.z
mov o3.y, c10.w
mov o3.zw, c40.z
