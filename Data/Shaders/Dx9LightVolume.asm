// The volume light's box: the unit box stretched over the widened volume
// (c4: its minimum and largest side L; c5: its sides over L).
vs_3_0
def c6, 1, 0, 0, 0
dcl_position v0
dcl_position o0
dcl_texcoord o1
mul r0.xyz, c5, c4.w
mad r0.xyz, v0, r0, c4
mov r0.w, c6.x
m4x4 r1, r0, c0
mov o0, r1
mov o1, r1
