# The two entry points: `make play` and `make test`. Both set up everything they need.
PRESET ?= release
JOBS ?= $(shell nproc)

.PHONY: play test deps configure build clean screenshot refresh-references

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

# After an intended change of what the front shows: every end-to-end reference picture
# (tests/e2e/reference/) and the README's picture are made again from headless runs, in one
# go. Look at them before committing.
refresh-references: build
	@DUO_REFRESH_REFERENCES=1 ctest --preset $(PRESET) -L references --output-on-failure
	@git status --short -- tests/e2e/reference docs/screenshot.png

clean:
	rm -rf build
