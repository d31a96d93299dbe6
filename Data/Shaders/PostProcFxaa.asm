// FXAA, quality form, luma from green: search steps 1, 1.5, 2, 4, 12,
// edge threshold 0.166, minimum 0.0833, sub-pixel amount 0.75. Branch-free:
// every choice is a cmp, and a side of the end search stops moving once
// its end is found. c0: texel size.
ps_3_0
def c1, 0.5, 0.166, 0.0833, 0.75
def c2, 1, -1, 0, 2
def c3, 1.5, 2, 4, 12
def c4, 0.0833333, 0.25, 3, -2
def c5, 0.000001, 0, 0, 0
dcl_texcoord v0.xy
dcl_2d s0
// r0: the pixel; r1: its colour (luma r1.y)
mad r0.xy, c0, c1.x, v0
texld r1, r0, s0
// r10: lumas S, E, N, W; r11: NW, SE, NE, SW
mad r2.xy, c0, c2.zx, r0
texld r3, r2, s0
mov r10.x, r3.y
mad r2.xy, c0, c2.xz, r0
texld r3, r2, s0
mov r10.y, r3.y
mad r2.xy, c0, c2.zy, r0
texld r3, r2, s0
mov r10.z, r3.y
mad r2.xy, c0, c2.yz, r0
texld r3, r2, s0
mov r10.w, r3.y
mad r2.xy, c0, c2.yy, r0
texld r3, r2, s0
mov r11.x, r3.y
mad r2.xy, c0, c2.xx, r0
texld r3, r2, s0
mov r11.y, r3.y
mad r2.xy, c0, c2.xy, r0
texld r3, r2, s0
mov r11.z, r3.y
mad r2.xy, c0, c2.yx, r0
texld r3, r2, s0
mov r11.w, r3.y
// r4: range max, range min, range; r4.w >= 0 where the pixel is an edge
max r4.x, r10.x, r10.y
max r4.y, r10.z, r10.w
max r4.x, r4.x, r4.y
max r4.x, r4.x, r1.y
min r4.y, r10.x, r10.y
min r4.z, r10.z, r10.w
min r4.y, r4.y, r4.z
min r4.y, r4.y, r1.y
add r4.z, r4.x, -r4.y
mul r4.w, r4.x, c1.y
max r4.w, r4.w, c1.z
add r4.w, r4.z, -r4.w
// r5: N + S, W + E, sub-pixel sum, 1 / range
add r5.x, r10.z, r10.x
add r5.y, r10.w, r10.y
add r5.z, r5.x, r5.y
max r5.w, r4.z, c5.x
rcp r5.w, r5.w
// edge strength across rows (horizontal) and columns (vertical)
mad r6.x, r1.y, c4.w, r5.x
mad r6.y, r1.y, c4.w, r5.y
add r7.x, r11.z, r11.y
add r7.y, r11.x, r11.z
mad r6.z, r10.y, c4.w, r7.x
mad r6.w, r10.z, c4.w, r7.y
add r7.z, r11.x, r11.w
add r7.w, r11.w, r11.y
abs r6, r6
mad r8.x, r6.x, c2.w, r6.z
mad r8.y, r6.y, c2.w, r6.w
mad r9.x, r10.w, c4.w, r7.z
mad r9.y, r10.x, c4.w, r7.w
abs r9.xy, r9
add r8.x, r8.x, r9.x
add r8.y, r8.y, r9.y
add r8.z, r7.z, r7.x
// r8.w >= 0: a horizontal edge
add r8.w, r8.x, -r8.y
mad r5.z, r5.z, c2.w, r8.z
// r12: the two lumas across the edge, the step across it
cmp r12.x, r8.w, r10.z, r10.w
cmp r12.y, r8.w, r10.x, r10.y
cmp r12.z, r8.w, c0.y, c0.x
mad r5.z, r5.z, c4.x, -r1.y
add r13.x, r12.x, -r1.y
add r13.y, r12.y, -r1.y
add r13.z, r12.x, r1.y
add r13.w, r12.y, r1.y
abs r14.xy, r13
// r14.z >= 0: the steeper side is N (or W)
add r14.z, r14.x, -r14.y
max r14.w, r14.x, r14.y
cmp r12.z, r14.z, -r12.z, r12.z
abs r5.z, r5.z
mul_sat r5.z, r5.z, r5.w
// r15: one step along the edge; r17: the unit across it
mul r15.xy, c0, c2.xz
mul r16.xy, c0, c2.zx
cmp r15.xy, r8.w, r15, r16
cmp r17.xy, r8.w, c2.zx, c2.xz
mul r16.x, r12.z, c1.x
mad r18.xy, r17, r16.x, r0
// r19, r20: the ends searched toward N and P
add r19.xy, r18, -r15
add r20.xy, r18, r15
mad r21.x, r5.z, c4.w, c4.z
mul r21.y, r5.z, r5.z
texld r23, r19, s0
texld r24, r20, s0
cmp r13.z, r14.z, r13.z, r13.w
mul r14.w, r14.w, c4.y
mad r21.z, r13.z, -c1.x, r1.y
mul r21.w, r21.x, r21.y
mul r13.z, r13.z, c1.x
add r22.x, r23.y, -r13.z
add r22.y, r24.y, -r13.z
// r25 >= 0: that end is found
abs r25.xy, r22
add r25.xy, r25, -r14.w
mad r26.xy, r15, -c3.x, r19
cmp r19.xy, r25.x, r19, r26
mad r26.xy, r15, c3.x, r20
cmp r20.xy, r25.y, r20, r26
texld r23, r19, s0
texld r24, r20, s0
add r23.x, r23.y, -r13.z
add r23.z, r24.y, -r13.z
cmp r22.x, r25.x, r22.x, r23.x
cmp r22.y, r25.y, r22.y, r23.z
abs r25.xy, r22
add r25.xy, r25, -r14.w
mad r26.xy, r15, -c3.y, r19
cmp r19.xy, r25.x, r19, r26
mad r26.xy, r15, c3.y, r20
cmp r20.xy, r25.y, r20, r26
texld r23, r19, s0
texld r24, r20, s0
add r23.x, r23.y, -r13.z
add r23.z, r24.y, -r13.z
cmp r22.x, r25.x, r22.x, r23.x
cmp r22.y, r25.y, r22.y, r23.z
abs r25.xy, r22
add r25.xy, r25, -r14.w
mad r26.xy, r15, -c3.z, r19
cmp r19.xy, r25.x, r19, r26
mad r26.xy, r15, c3.z, r20
cmp r20.xy, r25.y, r20, r26
texld r23, r19, s0
texld r24, r20, s0
add r23.x, r23.y, -r13.z
add r23.z, r24.y, -r13.z
cmp r22.x, r25.x, r22.x, r23.x
cmp r22.y, r25.y, r22.y, r23.z
abs r25.xy, r22
add r25.xy, r25, -r14.w
mad r26.xy, r15, -c3.w, r19
cmp r19.xy, r25.x, r19, r26
mad r26.xy, r15, c3.w, r20
cmp r20.xy, r25.y, r20, r26
// r28: distances to the two ends along the edge
add r26.xy, r0, -r19
add r27.xy, r20, -r0
cmp r28.x, r8.w, r26.x, r26.y
cmp r28.y, r8.w, r27.x, r27.y
// r29: whether each end's luma lies on the other side of the middle
slt r29.xy, r22, c2.z
slt r29.z, r21.z, c2.z
add r29.xy, r29, -r29.z
abs r29.xy, r29
add r30.x, r28.x, r28.y
max r30.x, r30.x, c5.x
rcp r30.y, r30.x
add r30.z, r28.x, -r28.y
cmp r30.w, r30.z, r29.y, r29.x
min r31.x, r28.x, r28.y
mul r21.w, r21.w, r21.w
mad r31.y, r31.x, -r30.y, c1.x
mul r21.w, r21.w, c1.w
mul r31.y, r31.y, r30.w
max r31.y, r31.y, r21.w
mul r31.z, r31.y, r12.z
mad r2.xy, r17, r31.z, r0
texld r3, r2, s0
cmp r3, r4.w, r3, r1
mov oC0, r3
