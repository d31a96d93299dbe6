// Texel density: how far the first texture coordinate (texcoord 0) moves
// per pixel, measured for a 256-texel texture: green where one texel meets
// one pixel, toward red where texels are smaller than pixels, toward blue
// where they are larger; a checker of 8 x 8 cells shows the layout.
ps_3_0
def c0, 256, 0.5, 1, 0
def c1, 8, 0.25, 0.75, 0
dcl_texcoord v0.xy
dsx r0.xy, v0
dsy r0.zw, v0
dp2add r1.x, r0.xyxx, r0.xyxx, c0.w
dp2add r1.y, r0.zwzz, r0.zwzz, c0.w
max r1.x, r1.x, r1.y
rsq r1.x, r1.x
rcp r1.x, r1.x
mul r1.x, r1.x, c0.x
log r1.y, r1.x
mul_sat r2.x, r1.y, c0.y
mul_sat r2.z, -r1.y, c0.y
add r2.y, c0.z, -r2.x
add r2.y, r2.y, -r2.z
mul r3.xy, v0, c1.x
frc r3.xy, r3
add r3.xy, r3, -c0.y
mul r3.x, r3.x, r3.y
cmp r3.x, r3.x, c1.z, c1.w
mul r2.xyz, r2, r3.x
add r2.xyz, r2, c1.y
mov r2.w, c0.z
mov oC0, r2
