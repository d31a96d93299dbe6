// Overdraw: every layer drawn adds one step to the target (blended by
// addition, over a clear of 128 in blue), so the brightest pixels are the
// ones drawn most often.
ps_3_0
def c0, 0.0625, 0.03125, 0, 0
mov oC0, c0
