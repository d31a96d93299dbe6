// The position through the world-view-projection rows in c0 to c3, and the
// vertex colour.
vs_3_0
dcl_position v0
dcl_color v1
dcl_color o0
dcl_position o1
dp4 o1.x, v0, c0
dp4 o1.y, v0, c1
dp4 o1.z, v0, c2
dp4 o1.w, v0, c3
mov o0, v1
