// A sky card: a quad at the far distance turned by its world transform.
// Drawn as seen from the camera's place at any position (the rotation of
// the world and of the view, without their translations), at the far
// plane. Hands the sky pixel
// shaders texcoord 0 the day and 1 the night coordinate, 2 the sunlight on
// the card (rgb: sun colour x light intensity, more the nearer the card is
// to the sun) and the brightness, 3 the haze colour and amount, 4 the
// weight of the day texture (the time of day) and the alpha factor (the
// card's density).
// Haze: max(minimum haze, density x (1 - saturate((elevation - bottom) /
// falloff))).
// Constants: c4 (haze bottom, haze falloff, haze density, minimum haze), c5
// (density, brightness, 0, 0), c6 (sun direction, 0), c7 (sun colour,
// light intensity), c8 the far haze colour, c9 the time of day, c10 to c13
// the world, c14 to c17 the view, c18 to c21 the projection.
vs_3_0
def c22, 0.0001, 1, 0.99999, 0
dcl_position v0
dcl_texcoord v1
dcl_texcoord1 v2
dcl_position o0
dcl_texcoord o1
dcl_texcoord1 o2
dcl_texcoord2 o3
dcl_texcoord3 o4
dcl_texcoord4 o5
dp3 r0.x, v0, c10
dp3 r0.y, v0, c11
dp3 r0.z, v0, c12
dp3 r1.x, r0, c14
dp3 r1.y, r0, c15
dp3 r1.z, r0, c16
mov r1.w, c22.y
m4x4 r2, r1, c18
mul r2.z, r2.w, c22.z
mov o0, r2
mov o1, v1
mov o2, v2
nrm r3.xyz, r0
dp3_sat r4.x, r3, c6
mul r5.xyz, c7, c7.w
mul o3.xyz, r5, r4.x
mov o3.w, c5.y
add r6.x, -r3.z, -c4.x
max r6.y, c4.y, c22.x
rcp r6.y, r6.y
mul_sat r6.x, r6.x, r6.y
add r6.x, c22.y, -r6.x
mul r6.x, r6.x, c4.z
max o4.w, r6.x, c4.w
mov o4.xyz, c8
mov o5.x, c9.x
mov o5.y, c5.x
mov o5.zw, c22.w
