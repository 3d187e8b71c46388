// SPDX-License-Identifier: GPL-3.0-or-later
/* The yardstick of bench/analyze_bench.sh: a plain single-threaded analysis of
 * a mono PCM wave file with FFTW in single precision. It streams the file,
 * weights each block with a Hann window, takes the real-input transform,
 * the magnitude |re| + |im| of each bin, the mean over all blocks, and prints
 * the block count and the peak bin.
 *   fftw_reference FILE.wav POINTS OVERLAP_PERCENT
 */
#include <fftw3.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }

/* Leaves `f` at the first sample; returns the data bytes, 0 on anything unusable. */
static uint32_t find_data(FILE* f, int* bytes_per_sample) {
  unsigned char h[12];
  if (fread(h, 1, 12, f) != 12 || memcmp(h, "RIFF", 4) || memcmp(h + 8, "WAVE", 4)) return 0;
  *bytes_per_sample = 0;
  for (;;) {
    unsigned char c[8];
    if (fread(c, 1, 8, f) != 8) return 0;
    uint32_t size = le32(c + 4);
    if (!memcmp(c, "fmt ", 4)) {
      unsigned char fmt[16];
      if (size < 16 || fread(fmt, 1, 16, f) != 16) return 0;
      if (fmt[2] != 1) return 0; /* mono only */
      *bytes_per_sample = fmt[12];
      if (fseek(f, (long)(size - 16 + (size & 1)), SEEK_CUR)) return 0;
    } else if (!memcmp(c, "data", 4)) {
      return *bytes_per_sample == 1 || *bytes_per_sample == 2 ? size : 0;
    } else if (fseek(f, (long)(size + (size & 1)), SEEK_CUR)) {
      return 0;
    }
  }
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: %s FILE.wav POINTS OVERLAP_PERCENT\n", argv[0]);
    return 2;
  }
  const int n = atoi(argv[2]);
  const int hop = (int)((100 - atoi(argv[3])) * n / 100.0) > 0 ? (int)((100 - atoi(argv[3])) * n / 100.0) : 1;
  FILE* f = fopen(argv[1], "rb");
  int b = 0;
  const uint32_t bytes = f ? find_data(f, &b) : 0;
  if (!bytes || n < 16 || n > 65536) {
    fprintf(stderr, "%s: cannot analyse %s\n", argv[0], argv[1]);
    return 1;
  }
  const uint64_t samples = bytes / b;

  float* window = malloc(sizeof(float) * n);
  float* in = fftwf_malloc(sizeof(float) * n);
  fftwf_complex* out = fftwf_malloc(sizeof(fftwf_complex) * (n / 2 + 1));
  double* sum = calloc(n / 2, sizeof(double));
  float* ring = malloc(sizeof(float) * n);        /* the current block, oldest first */
  unsigned char* raw = malloc((size_t)n * b);
  fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, in, out, FFTW_MEASURE);
  for (int i = 0; i < n; ++i) window[i] = 0.5f - 0.5f * cosf(2 * (float)M_PI * i / n);

  uint64_t blocks = 0, have = 0; /* samples in the ring */
  for (uint64_t start = 0; start + n < samples; start += hop) {
    /* Slide by one hop (or fill at the start) and read what the block lacks. */
    int keep = have > (uint64_t)hop ? (int)(have - hop) : 0;
    if (blocks > 0) memmove(ring, ring + (n - keep), sizeof(float) * keep);
    if (blocks > 0 && hop > n) fseek(f, (long)(hop - n) * b, SEEK_CUR);
    int want = n - keep;
    if (fread(raw, (size_t)b, (size_t)want, f) != (size_t)want) break;
    for (int i = 0; i < want; ++i)
      ring[keep + i] = b == 2 ? (float)(int16_t)(raw[2 * i] | raw[2 * i + 1] << 8) : (float)raw[i] - 128.0f;
    have = n;
    for (int i = 0; i < n; ++i) in[i] = ring[i] * window[i];
    fftwf_execute(plan);
    for (int k = 0; k < n / 2; ++k) sum[k] += fabsf(out[k][0]) + fabsf(out[k][1]);
    ++blocks;
  }
  int peak = 5;
  for (int k = 5; k < n / 2; ++k)
    if (sum[k] > sum[peak]) peak = k;
  printf("%llu blocks, peak bin %d, mean %.1f\n", (unsigned long long)blocks, peak, blocks ? sum[peak] / blocks : 0.0);
  fftwf_destroy_plan(plan);
  fclose(f);
  return 0;
}
