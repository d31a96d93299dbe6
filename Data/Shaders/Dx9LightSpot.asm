// The spot light's cone: the apex at the light (c4), the unit base circle
// at z = 1 spread over the far disc (c6, c7: the disc's axes scaled by its
// radius) at the far distance along the direction (c5: direction, far).
vs_3_0
def c8, 1, 0, 0, 0
dcl_position v0
dcl_position o0
dcl_texcoord o1
mul r0.xyz, c5, c5.w
mul r0.xyz, r0, v0.z
mad r0.xyz, c6, v0.x, r0
mad r0.xyz, c7, v0.y, r0
add r0.xyz, r0, c4
mov r0.w, c8.x
m4x4 r1, r0, c0
mov o0, r1
mov o1, r1
