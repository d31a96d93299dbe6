// The 256 bins of the 16 x 16 histogram (s0, red) as a bar chart over the
// whole viewport, one bin per 1/256 of its width: a bar reaches count/192
// of the height from the bottom. Bars and background shade from bottom to
// top; alpha 0.7. c0: the area's pixel size.
ps_3_0
def c1, 0.5, 256, 0.0625, 16
def c2, 0.005208333, 0.7, 1, 0
def c3, 0.15, 0.45, 0.9, 0
def c4, 0.85, 0.95, 1, 0
def c5, 0.05, 0.05, 0.08, 0
def c6, 0.2, 0.2, 0.25, 0
dcl_texcoord v0.xy
dcl_2d s0
mad r0.xy, c0, c1.x, v0
mul r1.x, r0.x, c1.y
frc r2.x, r1.x
add r1.x, r1.x, -r2.x
mul r1.y, r1.x, c1.z
frc r2.y, r1.y
add r1.y, r1.y, -r2.y
mad r1.x, r1.y, -c1.w, r1.x
add r1.xy, r1, c1.x
mul r1.xy, r1, c1.z
texld r3, r1, s0
mul r3.x, r3.x, c2.x
add r4.x, c2.z, -r0.y
add r4.y, r3.x, -r4.x
lrp r5.xyz, r4.x, c4, c3
lrp r6.xyz, r4.x, c6, c5
cmp r7.xyz, r4.y, r5, r6
mov r7.w, c2.y
mov oC0, r7
