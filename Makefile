.PHONY: run test build bench clean

run:
	bash scripts/run.sh

test:
	bash scripts/test.sh

build:
	bash scripts/build.sh

bench:
	bash scripts/bench.sh

clean:
	rm -rf build
