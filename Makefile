# The two entry points: `make play` and `make test`. Both set up everything they need.
PRESET ?= release
JOBS ?= $(shell nproc)

.PHONY: play test deps configure build clean screenshot

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

play: build
	@scripts/play.sh build/$(PRESET)

# Remakes docs/screenshot.png from a headless run.
screenshot: build
	@scripts/screenshot.sh build/$(PRESET)

clean:
	rm -rf build
