# Sourced: test_arch prints 32 when this machine can run 32-bit Windows
# programs under Wine, else 64. Some kernels are built without 32-bit
# support; there the same sources are tested as a 64-bit build, while the
# shipped deliverables stay 32-bit.
test_arch() {
    if [ -n "${BREVANE_TEST_ARCH:-}" ]; then echo "$BREVANE_TEST_ARCH"; return; fi
    if /usr/lib/wine/wine --version >/dev/null 2>&1; then echo 32; else echo 64; fi
}
