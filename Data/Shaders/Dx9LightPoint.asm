// The point light's sphere: the unit mesh scaled by the far distance and
// moved to the light (c4: position, far), through the view-projection
// (c0 to c3); the clip position goes on to the pixel shader.
vs_3_0
def c5, 1, 0, 0, 0
dcl_position v0
dcl_position o0
dcl_texcoord o1
mad r0.xyz, v0, c4.w, c4
mov r0.w, c5.x
m4x4 r1, r0, c0
mov o0, r1
mov o1, r1
