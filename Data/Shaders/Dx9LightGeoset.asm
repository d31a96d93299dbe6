// A portal light's own geometry through its world-view-projection (c0 to
// c3); the clip position goes on to the pixel shader.
vs_3_0
dcl_position v0
dcl_position o0
dcl_texcoord o1
m4x4 r0, v0, c0
mov o0, r0
mov o1, r0
