// The star sprites: quads on a sphere around the focus, at the far plane,
// their vertex colour faded by the haze and scaled by the star density.
// Passes the texture coordinate (texcoord 0) and the colour (texcoord 1) to
// the textured pixel shader.
// Constants: c0 to c3 world-view-projection, c4 (haze bottom, haze
// falloff, haze density, star density).
vs_3_0
def c5, 0.0001, 1, 0.99999, 0
dcl_position v0
dcl_color v1
dcl_texcoord v2
dcl_position o0
dcl_texcoord o1
dcl_texcoord1 o2
m4x4 r0, v0, c0
mul r0.z, r0.w, c5.z
mov o0, r0
mov o1, v2
nrm r1.xyz, v0
add r2.x, -r1.z, -c4.x
max r2.y, c4.y, c5.x
rcp r2.y, r2.y
mul_sat r2.x, r2.x, r2.y
add r2.x, c5.y, -r2.x
mul_sat r2.x, r2.x, c4.z
add r2.x, c5.y, -r2.x
mul r2.x, r2.x, c4.w
mov o2.xyz, v1
mul o2.w, v1.w, r2.x
