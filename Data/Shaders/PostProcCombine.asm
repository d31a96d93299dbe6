// The final combine of the scene (s0) with the quarter-size bloom (s1).
// c0: destination texel size; c1: bloom tint; c2: saturation; c3: key
// colour and exponent; c4: key tint and strength; c5 to c8: the selection
// colours; c9: the stages on (1) or off (0) as (saturation, colour key,
// screen-mode bloom, selection outline).
ps_3_0
def c10, 0.5, 0.2125, 0.7154, 0.0721
def c11, 1, 2, 0.333333343, 0
def c12, 0.505, 0.495, 0.51, 0.49
def c13, 0.0001, 0.000001, 0.25, 0
def c14, 1, 1, -1, 1
dcl_texcoord v0.xy
dcl_2d s0
dcl_2d s1
mad r0.xy, c0, c10.x, v0
texld r1, r0, s0
texld r2, r0, s1
mul r2.xyz, r2, c1
dp3 r3.x, r1, c10.yzww
// Saturation about the luminance.
lrp r4.xyz, c2.x, r1, r3.x
lrp r5.xyz, c9.x, r4, r1
// Colour key: how near the pixel's hue is to the key's.
dp3 r6.x, c3, c11.z
rcp r6.x, r6.x
mul r6.xyz, c3, r6.x
dp3 r7.x, r1, c11.z
max r7.x, r7.x, c13.x
rcp r7.x, r7.x
mul r7.xyz, r1, r7.x
add r7.xyz, r7, -r6
dp3_sat r7.x, r7_abs, c11.z
add r7.x, c11.x, -r7.x
max r7.x, r7.x, c13.y
pow r7.x, r7.x, c3.w
mul r7.x, r7.x, c4.w
mul r7.x, r7.x, c9.y
mul r8.xyz, c4, r3.x
add r8.xyz, r8, -r5
mad r5.xyz, r7.x, r8, r5
// Bloom, added or in screen mode.
add r9.xyz, r2, r2
add r10.xyz, r5, r9
add r11.xyz, c11.x, -r5
add r12.xyz, c11.x, -r9
mad r11.xyz, -r11, r12, c11.x
lrp r5.xyz, c9.z, r11, r10
// Selection outline from the mask classes in the scene's alpha.
mad r13.xy, c0, c14.xy, r0
texld r14, r13, s0
mad r13.xy, c0, c14.zw, r0
texld r15, r13, s0
add r14.w, r14.w, r15.w
mad r13.xy, c0, -c14.xy, r0
texld r15, r13, s0
add r14.w, r14.w, r15.w
mad r13.xy, c0, -c14.zw, r0
texld r15, r13, s0
add r14.w, r14.w, r15.w
mul r14.w, r14.w, c13.z
mul r15.xyz, r5, c6
mul r16.xyz, r5, c8
lrp r17.xyz, c5.w, c5, r5
lrp r18.xyz, c7.w, c7, r5
add r19.x, c12.z, -r14.w
cmp r20.xyz, r19.x, r5, r17
add r19.y, r14.w, -c12.w
cmp r20.xyz, r19.y, r20, r18
add r19.z, r1.w, -c12.y
cmp r20.xyz, r19.z, r20, r16
add r19.w, r1.w, -c12.x
cmp r20.xyz, r19.w, r15, r20
lrp r5.xyz, c9.w, r20, r5
mov r5.w, c11.w
mov oC0, r5
