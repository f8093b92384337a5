# Thin wrapper over CMake. Each goal installs what is missing, configures, builds and runs.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build test test-sanitize play bench clean

all: build

deps:
	@scripts/bootstrap-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) > $(BUILD).configure.log 2>&1 \
		|| (cat $(BUILD).configure.log; exit 1)

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

# Every test, headless. ctest prints its closing summary line.
test: build
	@cd $(BUILD) && ctest --output-on-failure -j$(JOBS) --timeout 600

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	@$(MAKE) test BUILD=build-sanitize CMAKE_FLAGS="-DROVASTEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

play: build
	@scripts/play $(BUILD)

bench: build
	@scripts/run-bench $(BUILD)

clean:
	rm -rf build build-sanitize build.configure.log build-sanitize.configure.log
