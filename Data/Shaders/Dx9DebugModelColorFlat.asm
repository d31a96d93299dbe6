// Colouring by model, unlit: the object's colour (texcoord 0).
ps_3_0
def c0, 1, 0, 0, 0
dcl_texcoord v0
mov r0.xyz, v0
mov r0.w, c0.x
mov oC0, r0
