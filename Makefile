# Thin wrappers over the CMake presets and scripts/. Each installs the Debian packages that are missing.
# PRESET=asan or PRESET=tsan builds and tests under the sanitizers.
# JOBS=n runs n tests, test programs or clang-tidy processes at once; by default, one for each core.

PRESET ?= release
JOBS ?= $(shell nproc)

.PHONY: build run demo test sanitize bench soak deb tidy format check-format clean packages configure

build: configure
	cmake --build --preset $(PRESET) --target program

run: build
	@scripts/run build/$(PRESET)

demo: configure
	@scripts/demo build/$(PRESET)

test: configure
	cmake --build --preset $(PRESET)
	ctest --preset $(PRESET) --parallel $(JOBS)
	JOBS=$(JOBS) scripts/test-whole build/$(PRESET)

sanitize: packages
	JOBS=$(JOBS) scripts/sanitize

bench: configure
	cmake --build --preset $(PRESET) --target program benchmarks
	@scripts/bench build/$(PRESET)

soak: configure
	cmake --build --preset $(PRESET) --target soak
	@build/$(PRESET)/bench/soak/soak

deb: build
	cd build/$(PRESET) && cpack

tidy: build
	JOBS=$(JOBS) scripts/tidy build/$(PRESET)

format: packages
	scripts/format

check-format: packages
	scripts/format --check

clean:
	rm -rf build

packages:
	@scripts/install-packages

configure: packages
	@test -f build/$(PRESET)/build.ninja || cmake --preset $(PRESET)
