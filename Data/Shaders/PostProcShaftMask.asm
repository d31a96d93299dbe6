// The sky mask of the sun shafts: of five taps (the pixel and one source
// texel (c0) diagonally around it) those whose alpha marks sky, a fifth
// each, in every channel.
ps_3_0
def c1, 0.5, 15.9426, 0.2, 0
def c2, 1, 1, -1, 1
def c3, 0, 0, 0, 0
dcl_texcoord v0.xy
dcl_2d s0
mad r0.xy, c0, c1.x, v0
mov r6, c3
mad r1.xy, c0, c3.xy, r0
texld r2, r1, s0
mul r3.x, r2.w, c1.y
abs r3.x, r3.x
frc r3.x, r3.x
add r3.x, c1.x, -r3.x
cmp r4.x, r3.x, c3.x, c2.x
add r6.x, r6.x, r4.x
mad r1.xy, c0, c2.xy, r0
texld r2, r1, s0
mul r3.x, r2.w, c1.y
abs r3.x, r3.x
frc r3.x, r3.x
add r3.x, c1.x, -r3.x
cmp r4.x, r3.x, c3.x, c2.x
add r6.x, r6.x, r4.x
mad r1.xy, c0, c2.zw, r0
texld r2, r1, s0
mul r3.x, r2.w, c1.y
abs r3.x, r3.x
frc r3.x, r3.x
add r3.x, c1.x, -r3.x
cmp r4.x, r3.x, c3.x, c2.x
add r6.x, r6.x, r4.x
mad r1.xy, c0, -c2.xy, r0
texld r2, r1, s0
mul r3.x, r2.w, c1.y
abs r3.x, r3.x
frc r3.x, r3.x
add r3.x, c1.x, -r3.x
cmp r4.x, r3.x, c3.x, c2.x
add r6.x, r6.x, r4.x
mad r1.xy, c0, -c2.zw, r0
texld r2, r1, s0
mul r3.x, r2.w, c1.y
abs r3.x, r3.x
frc r3.x, r3.x
add r3.x, c1.x, -r3.x
cmp r4.x, r3.x, c3.x, c2.x
add r6.x, r6.x, r4.x
mul r6, r6.x, c1.z
mov oC0, r6
