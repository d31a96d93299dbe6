// A cloud layer's disc, scaled and placed over the camera by its world
// transform, for the sky pixel shader with one texture: texcoord 0 (and 1)
// the layer texture's coordinate, the disc's own scrolled and scaled; 2
// the sunlight on the layer (rgb: light colour x intensity, as much as the
// light falls from above) and the brightness; 3 the far haze colour and
// the layer's haze amount; 4 the alpha factor (density x amount x the
// vertex colour's rim fade).
// Constants: c0 to c3 world-view-projection, c4 (scroll u, scroll v,
// texture scale, brightness), c5 (depth, density x amount, haze, cut-out),
// c7 (light direction, 0), c8 (light colour, intensity), c9 the far haze
// colour.
vs_3_0
def c10, 0, 1, 0, 0
dcl_position v0
dcl_color v1
dcl_texcoord v2
dcl_position o0
dcl_texcoord o1
dcl_texcoord1 o2
dcl_texcoord2 o3
dcl_texcoord3 o4
dcl_texcoord4 o5
m4x4 r0, v0, c0
mov o0, r0
add r1.xy, v2, c4
mul r1.xy, r1, c4.z
mov r1.zw, c10.x
mov o1, r1
mov o2, r1
mov_sat r2.x, c7.z
mul r3.xyz, c8, c8.w
mul o3.xyz, r3, r2.x
mov o3.w, c4.w
mov_sat r4.x, c5.z
mov o4.xyz, c9
mov o4.w, r4.x
mul_sat r5.y, v1.w, c5.y
mov r5.x, c10.y
mov r5.zw, c10.x
mov o5, r5
