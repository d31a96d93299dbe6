// A face of the sky box. The box is centred on the camera, so the model
// position is the view direction (z down). Puts the sky at the far plane
// and hands the sky pixel shaders their inputs: texcoord 0 and 1 the face's
// coordinate, 2 the sun's glow (rgb) and the brightness, 3 the haze colour
// and amount, 4 the weight of the first texture and the alpha factor.
// Haze: density x (1 - saturate((elevation - bottom) / falloff)).
// Constants: c0 to c3 world-view-projection, c4 (haze bottom, haze falloff,
// haze density, fade factor), c5 (sun direction, brightness), c6 (sun
// colour, light intensity), c7 the far haze colour.
vs_3_0
def c8, 16, 0.0001, 1, 0.99999
dcl_position v0
dcl_texcoord v1
dcl_position o0
dcl_texcoord o1
dcl_texcoord1 o2
dcl_texcoord2 o3
dcl_texcoord3 o4
dcl_texcoord4 o5
m4x4 r0, v0, c0
mul r0.z, r0.w, c8.w
mov o0, r0
mov o1, v1
mov o2, v1
nrm r1.xyz, v0
dp3 r2.x, r1, c5
max r2.x, r2.x, c8.y
pow r2.x, r2.x, c8.x
mul r3.xyz, c6, c6.w
mul o3.xyz, r3, r2.x
mov o3.w, c5.w
add r4.x, -r1.z, -c4.x
max r4.y, c4.y, c8.y
rcp r4.y, r4.y
mul_sat r4.x, r4.x, r4.y
add r4.x, c8.z, -r4.x
mul o4.w, r4.x, c4.z
mov o4.xyz, c7
mov o5.x, c4.w
mov o5.yzw, c8.z
