// A face of the sky box on a map that is not a client map: as the client
// map's face (Dx9EnvSkyBox) without the haze. Constants as there; the haze
// colour is not read.
vs_3_0
def c8, 16, 0.0001, 1, 0.99999
def c9, 0, 0, 0, 0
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
mov o4, c9
mov o5.x, c4.w
mov o5.yzw, c8.z
