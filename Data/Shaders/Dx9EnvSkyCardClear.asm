// A sky card on a map that is not a client map: as the client map's card
// (Dx9EnvSkyCard) without the haze. Constants as there; c4 and c8 are not
// read.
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
mov o4, c22.w
mov o5.x, c9.x
mov o5.y, c5.x
mov o5.zw, c22.w
